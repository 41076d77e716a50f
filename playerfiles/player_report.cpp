#include "playerfiles/player_report.h"

#include <string_view>

#include "playerfiles/character_lines.h"
#include "streams/text_numbers.h"

namespace rm {
namespace {

constexpr std::size_t kMoneyValueStart = 8;   // just after "money = "
constexpr std::size_t kCargoValueStart = 19;  // just after the cargo key and its comma

// The number that starts at position start of line; 0 when the line ends before.
double NumberFrom(std::string_view line, std::size_t start) {
  return start < line.size() ? TextToDouble(line.substr(start)) : 0.0;
}

// What one line adds to the total assets.
double AssetValueOf(std::string_view line, int kind) {
  switch (kind) {
    case LineMoney:
      return NumberFrom(line, kMoneyValueStart);
    case LineCargo1M:
      return NumberFrom(line, kCargoValueStart) * 1000000.0;
    case LineCargo5M:
      return NumberFrom(line, kCargoValueStart) * 5000000.0;
    case LineCargo10M:
      return NumberFrom(line, kCargoValueStart) * 10000000.0;
    case LineCargo1G:
      return NumberFrom(line, kCargoValueStart) * 1000000000.0;
    default:
      return 0.0;
  }
}

}  // namespace

double PlayerTotalAssets(const RosterStore& store, uint32_t slot) {
  double total = 0.0;
  if (slot >= kMaxPlayers) return total;
  const LineTable& lines = store.Lines[slot];
  for (uint32_t i = 0; i < lines.Count(); ++i) total += AssetValueOf(lines.Text(i), lines.Kind(i));
  return total;
}

std::string BuildPlayerReport(const RosterStore& store, uint32_t slot) {
  std::string report;
  double total = 0.0;
  if (slot < kMaxPlayers) {
    const LineTable& lines = store.Lines[slot];
    report.reserve(lines.TextBytes() + 2 * lines.Count() + 64);
    for (uint32_t i = 0; i < lines.Count(); ++i) {
      const std::string_view line = lines.Text(i);
      report.append(line);
      report.append("\r\n");
      total += AssetValueOf(line, lines.Kind(i));
    }
  }
  report.append("\r\nTotal Assets = ");
  report.append(FormatFixed6(total));
  report.append("\r\n");
  return report;
}

}  // namespace rm
