#pragma once

#include <functional>

// A change notification: one handler, or none. The sender is never needed here.
using TNotifyEvent = std::function<void()>;
