/*
 * Owns at most one graphic and relays its in-place changes to the picture's OnChange through a
 * handler that captures this. Every replacement unhooks the old graphic, hooks the new one, then
 * notifies.
 */
#include "TPicture.h"

#include "TBitmap.h"

TPicture::TPicture() = default;

TPicture::~TPicture()
{
    // Clears the handler, which captures this, before the graphic outlives no picture.
    if (FGraphic)
        FGraphic->OnChange = nullptr;
}

void TPicture::Hook()
{
    if (FGraphic)
        FGraphic->OnChange = [this] { Changed(); };
}

void TPicture::SetGraphic(const TGraphic* graphic)
{
    TakeGraphic(graphic ? graphic->Clone() : std::unique_ptr<TGraphic>());
}

void TPicture::TakeGraphic(std::unique_ptr<TGraphic> graphic)
{
    if (FGraphic)
        FGraphic->OnChange = nullptr;
    FGraphic = std::move(graphic);
    Hook();
    Changed();
}

TBitmap& TPicture::Bitmap()
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get()))
        return *bitmap;
    // No graphic, or another kind, is replaced by an empty bitmap, firing OnChange.
    TakeGraphic(std::make_unique<TBitmap>());
    return static_cast<TBitmap&>(*FGraphic);
}

const TBitmap* TPicture::AsBitmap() const
{
    return dynamic_cast<const TBitmap*>(FGraphic.get());
}

int TPicture::Width() const
{
    return FGraphic ? FGraphic->Width() : 0;
}

int TPicture::Height() const
{
    return FGraphic ? FGraphic->Height() : 0;
}

void TPicture::Assign(const TPicture* source)
{
    // Self-assignment returns early, without a needless clone and notification.
    if (source == this)
        return;
    SetGraphic(source ? source->Graphic() : nullptr);
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}
