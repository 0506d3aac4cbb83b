#pragma once

#include <cstddef>
#include <deque>

// The palette steps taken on the surfaces of one owner (a control that
// realises palettes), for tests to read. It holds the latest steps only, so
// that a program that paints for days keeps no more than a few hundred
// bytes of it.
class TPaletteLog {
public:
    // The most steps the log keeps; older ones are dropped first.
    static constexpr std::size_t MaxSteps = 64;

    enum TStepKind { skSelect, skRealize };
    struct TStep {
        TStepKind Kind;
        const void* Surface;
        unsigned Palette;
        bool ForceBackground;
    };

    void Record(const TStep& step);
    // The latest steps, oldest first.
    const std::deque<TStep>& Steps() const { return FSteps; }
    void Clear() { FSteps.clear(); }

private:
    std::deque<TStep> FSteps;
};
