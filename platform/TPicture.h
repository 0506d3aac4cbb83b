#pragma once

#include "TGraphic.h"
#include "TNotifyEvent.h"

#include <memory>

class TBitmap;

// Holds at most one graphic and reports every change through OnChange: a
// graphic assigned, removed or replaced, the picture made to hold a bitmap,
// a file loaded into its graphic, or the graphic changed in place.
class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const { return FGraphic.get(); }
    // Copies the graphic (none: the picture is emptied).
    void SetGraphic(const TGraphic* graphic);
    // Takes the graphic itself.
    void TakeGraphic(std::unique_ptr<TGraphic> graphic);

    // The bitmap held; a picture that holds nothing or another kind of
    // graphic is first made to hold a new empty bitmap.
    TBitmap& Bitmap();
    // The bitmap held, or nullptr; never changes the picture.
    const TBitmap* AsBitmap() const;

    int Width() const;
    int Height() const;

    // Makes this picture hold a copy of source's graphic, or none.
    void Assign(const TPicture* source);

    void Changed();

    TNotifyEvent OnChange;

private:
    void Hook();

    std::unique_ptr<TGraphic> FGraphic;
};
