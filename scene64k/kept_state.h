// SPDX-License-Identifier: GPL-3.0-or-later
// The show as it stands when a scene of the driver's table begins, kept from one run, and the
// runs that keep such states and go on from one of them to the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "pc/kept_machine.h"
#include "pc/process.h"
#include "scene64k/globales.h"

namespace scene64k {

// The frames of the show played without a key, its closing line's two seconds among them.
inline constexpr std::uint64_t kFrames = 9431;

// A copyable value: the machine and the show's globals at a scene's start.
struct KeptState {
  int index;            // in the driver's table, from 0
  const char* scene;    // its name, as its frames carry it
  std::uint64_t frame;  // the first frame it shows, numbered as the capture tool numbers them
  pc::Ticks time;       // the emulated time as it begins, on a clock that never waits
  pc::KeptMachine machine;
  Globales globales;
};

// A state as bytes, for another instance of this same program, and back: nothing when the bytes
// are not a state that such an instance wrote.
std::vector<std::uint8_t> kept_bytes(const KeptState& state);
std::optional<KeptState> kept_state_from(const std::uint8_t* bytes, std::size_t size);

// Called with each state as its scene begins; it may copy the state, not keep the reference.
using Keeper = std::function<void(const KeptState&)>;

// The whole show, as pc::run(host, main, options) runs it; keep (when set) gets every scene's state.
pc::RunResult run_keeping(pc::Host& host, const pc::RunOptions& options, const Keeper& keep);

// From a kept state to the show's end: the frames, their numbers and times, the scenes, the console
// and the status of the whole show run with the same options. The options' key must not come
// before state.time (one that does is taken as waiting from it); keep gets the states from the
// state's own scene on, and may be the keeper that holds `state`.
pc::RunResult run_from(pc::Host& host, const KeptState& state, const pc::RunOptions& options = {},
                       const Keeper& keep = {});

}  // namespace scene64k
