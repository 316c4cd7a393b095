#pragma once

#include "platform/browser/Certainty.h"
#include "platform/browser/CssTokens.h"

#include <QString>

// Media queries as a desktop browser on a screen 1280 pixels wide decides them: the media
// type "all" or "screen" holds, "print", "speech" and the others do not; widths (width,
// min-width, max-width, their device- forms and the range forms "(width >= 768px)") in px,
// em or rem are decided against 1280 pixels, and a landscape orientation holds. Any other
// feature (height, resolution, hover, prefers-..., ...) or a query the reader cannot read
// may hold or not: Maybe. A query holding a "<!--" or "-->" outside its parentheses is
// malformed, and holds nowhere. Queries are read from their tokens.
namespace browser {

// Whether a comma-separated list of media queries (a <style media> attribute, the prelude
// of an @media rule) holds; an empty list holds.
Certainty mediaQueryHolds(const QString &queryList);
Certainty mediaQueryHolds(const css::TokenRange &queryList);

} // namespace browser
