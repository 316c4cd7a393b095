#pragma once

#include <algorithm>
#include <cstdint>

// How sure the reader is that a style rule or a media query holds for what a browser shows:
// Maybe where it depends on what the reader does not decide (a feature of the screen it
// does not know, a selector part it does not read, a class a script may switch).
namespace browser {

enum class Certainty : std::uint8_t { No, Maybe, Yes };

// Both must hold: the less sure of the two.
inline Certainty both(Certainty a, Certainty b)
{
    return std::min(a, b);
}

// Either may hold: the surer of the two.
inline Certainty either(Certainty a, Certainty b)
{
    return std::max(a, b);
}

inline Certainty negated(Certainty c)
{
    return c == Certainty::Yes ? Certainty::No : c == Certainty::No ? Certainty::Yes : Certainty::Maybe;
}

} // namespace browser
