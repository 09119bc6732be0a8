// The keys' symbols: each pair that points both ways must be mirror images,
// which a shape whose outlines cancel out (a hollow arrow) would break.
#include <gtest/gtest.h>

#include "art/Rasterizer.h"
#include "skin/Buttons.h"

namespace skin {
namespace {

double Area(Symbol s)
{
    return art::Rasterize(SymbolPath(s, 20, 20, 13), 40, 40).Sum();
}

TEST(SymbolTest, SymbolsPointingEitherWayCoverTheSameArea)
{
    const std::pair<Symbol, Symbol> pairs[] = {{Symbol::kPrevious, Symbol::kNext},
                                               {Symbol::kBackward, Symbol::kForward},
                                               {Symbol::kPagePrevious, Symbol::kPageNext}};
    for (const auto& [left, right] : pairs) {
        EXPECT_GT(Area(right), 20.0);
        EXPECT_NEAR(Area(left), Area(right), 0.5) << static_cast<int>(left);
    }
}

} // namespace
} // namespace skin
