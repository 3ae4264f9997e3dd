// SPDX-License-Identifier: GPL-3.0-or-later
// --start's word read.
#include "apps/common/refusals.h"

#include "viewer/moment.h"

namespace common {

std::optional<viewer::Target> start_target(const char* word) {
  const std::optional<viewer::Moment> moment = viewer::parse_moment(word);
  // An unreadable word gives an empty result, not a default target; a readable one passes on both
  // fields without checking the show reaches them.
  if (!moment) return std::nullopt;
  viewer::Target target;
  target.frame = moment->frame;
  target.scene = moment->scene;
  return target;
}

}  // namespace common
