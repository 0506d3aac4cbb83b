#pragma once

#include "TPicture.h"

#include <QMetaType>

#include <functional>
#include <memory>

// A picture in a _data() row: made afresh each time the test function runs.
using TPictureMaker = std::function<std::shared_ptr<TPicture>()>;
Q_DECLARE_METATYPE(TPictureMaker)

inline TPictureMaker Maker(std::function<std::unique_ptr<TPicture>()> make)
{
    return [make] { return std::shared_ptr<TPicture>(make()); };
}
