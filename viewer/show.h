// SPDX-License-Identifier: GPL-3.0-or-later
// The show as the viewer runs it: from its start, or on from a state it kept as a scene began,
// so that a seek emulates at most one scene. The viewer knows nothing of the show's own types:
// a kept state is an opaque value with the frame it was kept at.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "pc/process.h"

namespace viewer {

struct KeptPoint {
  std::uint64_t frame = 0;  // the first frame of the scene, numbered as the capture tool numbers them
  std::shared_ptr<const void> state;
};

class Show {
 public:
  using Keeper = std::function<void(KeptPoint)>;
  virtual ~Show() = default;
  // The whole show; `keep` gets each scene's state as the scene begins.
  virtual pc::RunResult run(pc::Host& host, const pc::RunOptions& options, const Keeper& keep) = 0;
  // On from a point that `keep` was given, as the whole show would go on with the same options.
  virtual pc::RunResult run_from(pc::Host& host, const KeptPoint& point, const pc::RunOptions& options,
                                 const Keeper& keep) = 0;
  // The frames of the whole show played without a key; 0 when not known before it has played.
  virtual std::uint64_t frames() const { return 0; }
};

// A show of one function that keeps nothing: every seek back runs it from its start.
class PlainShow : public Show {
 public:
  explicit PlainShow(void (*show)()) : show_(show) {}
  pc::RunResult run(pc::Host& host, const pc::RunOptions& options, const Keeper&) override {
    return pc::run(host, show_, options);
  }
  pc::RunResult run_from(pc::Host& host, const KeptPoint&, const pc::RunOptions& options, const Keeper&) override {
    return pc::run(host, show_, options);
  }

 private:
  void (*show_)();
};

// A show whose runs keep states of type State (which has the `frame` it was kept at).
template <class State>
class KeptShow : public Show {
 public:
  using StateKeeper = std::function<void(const State&)>;
  using Run = pc::RunResult (*)(pc::Host&, const pc::RunOptions&, const StateKeeper&);
  using RunFrom = pc::RunResult (*)(pc::Host&, const State&, const pc::RunOptions&, const StateKeeper&);
  KeptShow(Run whole, RunFrom from, std::uint64_t frames = 0) : run_(whole), run_from_(from), frames_(frames) {}

  pc::RunResult run(pc::Host& host, const pc::RunOptions& options, const Keeper& keep) override {
    return run_(host, options, wrap(keep));
  }
  pc::RunResult run_from(pc::Host& host, const KeptPoint& point, const pc::RunOptions& options,
                         const Keeper& keep) override {
    return run_from_(host, *static_cast<const State*>(point.state.get()), options, wrap(keep));
  }
  std::uint64_t frames() const override { return frames_; }

 private:
  static StateKeeper wrap(const Keeper& keep) {
    if (!keep) return {};
    return [&keep](const State& s) { keep({s.frame, std::make_shared<const State>(s)}); };
  }

  Run run_;
  RunFrom run_from_;
  std::uint64_t frames_;
};

}  // namespace viewer
