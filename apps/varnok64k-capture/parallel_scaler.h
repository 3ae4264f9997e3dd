// Frames scaled to one size on worker threads and handed on in order, on a thread of
// their own: the show, the scaling and the encoder all run at once.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "display/display.h"

namespace capture {

class ParallelScaler {
 public:
  // Takes each picture in order; false stops everything.
  using Sink = std::function<bool(const display::Image&)>;
  // Throws std::system_error when a thread cannot be started.
  ParallelScaler(int width, int height, Sink sink);
  // Stops without waiting for the frames still queued. A sink blocked in a write must
  // be released by its owner first.
  ~ParallelScaler();
  ParallelScaler(const ParallelScaler&) = delete;
  ParallelScaler& operator=(const ParallelScaler&) = delete;

  // False once the sink has failed; rethrows a thread's std::bad_alloc.
  bool push(const display::Image& native);
  // Waits until every frame has gone to the sink; false if the sink failed. Rethrows a
  // thread's std::bad_alloc.
  bool finish();

 private:
  using Picture = std::shared_ptr<const display::Image>;
  struct Job {
    std::shared_ptr<const display::Image> native;
    std::shared_ptr<std::promise<Picture>> result;
  };
  void stop();
  void work();
  void hand_on();

  int width_, height_;
  Sink sink_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::deque<std::shared_future<Picture>> order_;  // what goes to the sink next
  std::size_t max_queued_;
  bool closed_ = false, stopping_ = false, failed_ = false;
  std::exception_ptr error_;  // what made a thread fail
  std::shared_ptr<const display::Image> last_native_;
  std::shared_future<Picture> last_picture_;
  std::vector<std::thread> workers_;
  std::thread writer_;
};

}  // namespace capture
