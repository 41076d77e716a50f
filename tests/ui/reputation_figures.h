// The reputation scale's figures: what a track bar position stores and shows.
#ifndef ROSTERMILL_TESTS_UI_REPUTATION_FIGURES_H_
#define ROSTERMILL_TESTS_UI_REPUTATION_FIGURES_H_

namespace rm::test {

struct RepFigure {
  int position;
  float stored;
  const char* shown;
};

inline constexpr RepFigure kRepFigures[] = {
    {50, -2.2351742e-08f, "-0.000000"},
    {75, 0.49999997f, "0.500000"},
    {0, -1.0f, "-1.000000"},
    {100, 0.99999994f, "1.000000"},
    {1, -0.98f, "-0.980000"},
};

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_UI_REPUTATION_FIGURES_H_
