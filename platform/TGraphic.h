#pragma once

#include "TNotifyEvent.h"

#include <memory>

// A picture's content: a bitmap, or (later) an icon. Every change fires OnChange.
class TGraphic {
public:
    virtual ~TGraphic();

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // True when there are no pixels to show.
    virtual bool Empty() const = 0;
    // An independent copy of the same kind, without the OnChange handler.
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    void Changed();

    TNotifyEvent OnChange;

protected:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;
};
