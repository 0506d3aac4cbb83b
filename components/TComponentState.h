#pragma once

#include <cstdint>

enum TComponentStateItem : std::uint8_t {
    csLoading,   // stored settings are being applied from a form description
    csDesigning, // the component is being edited in a form designer
};

// A small set of TComponentStateItem values.
class TComponentState {
public:
    constexpr TComponentState() = default;

    constexpr bool Contains(TComponentStateItem item) const { return (FBits & Bit(item)) != 0; }
    constexpr void Include(TComponentStateItem item) { FBits = std::uint8_t(FBits | Bit(item)); }
    constexpr void Exclude(TComponentStateItem item) { FBits = std::uint8_t(FBits & ~Bit(item)); }
    constexpr bool Empty() const { return FBits == 0; }

    friend constexpr bool operator==(TComponentState, TComponentState) = default;

private:
    static constexpr std::uint8_t Bit(TComponentStateItem item) { return std::uint8_t(1u << item); }

    std::uint8_t FBits = 0;
};
