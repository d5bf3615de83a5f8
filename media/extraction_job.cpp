/*
 * Computes extraction percentages and progress lines, and implements the state a worker shares
 * with the interpreter. Progress and the cancel request sit under one mutex; the result fields are
 * written before the atomic done flag is set, so a reader that sees Done() may read them. Each
 * publish and finish calls the wake callback so that the interpreter's wait notices.
 */
#include "media/extraction_job.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace corvane {

int32_t ExtractionPercent(uint64_t done, uint64_t total) {
  if (total == 0 || done >= total) return 100;
  // done < total here, so done × 100 only overflows for totals beyond 184 PB.
  const uint64_t percent =
      done <= std::numeric_limits<uint64_t>::max() / 100 ? done * 100 / total : done / (total / 100);
  return static_cast<int32_t>(std::min<uint64_t>(percent + 1, 100));
}

std::string ExtractionProgressLine(std::string_view itemPath, int32_t percent, std::string_view completeText) {
  const size_t slash = itemPath.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? itemPath : itemPath.substr(slash + 1);
  std::string line(name);
  line += ", ";
  line += std::to_string(percent);
  line += completeText;
  return line;
}

TWorkerJob::TWorkerJob(std::function<void()> wake) : wake_(std::move(wake)) {}

bool TWorkerJob::Publish(int32_t percent, std::string line) {
  bool goOn = true;
  {
    const std::lock_guard guard(lock_);
    progress_.percent = percent;
    progress_.line = std::move(line);
    goOn = !cancelRequest_;
  }
  // The wake runs outside the lock, so the woken interpreter can take the lock and read the
  // progress at once.
  if (wake_) wake_();
  return goOn;
}

void TWorkerJob::Finish(bool succeeded, std::string errorText) {
  succeeded_ = succeeded;
  errorText_ = std::move(errorText);
  done_.store(true);
  if (wake_) wake_();
}

TJobProgress TWorkerJob::Progress() const {
  const std::lock_guard guard(lock_);
  return progress_;
}

void TWorkerJob::SetCancelRequest(bool cancel) {
  const std::lock_guard guard(lock_);
  cancelRequest_ = cancel;
}

TExtractionJob::TExtractionJob(TExtractionRequest request, std::function<void()> wake, std::string completeText)
    : TWorkerJob(std::move(wake)), request_(std::move(request)), completeText_(std::move(completeText)) {}

bool TExtractionJob::ReportProgress(const std::string& itemPath, uint64_t done, uint64_t total) {
  const int32_t percent = ExtractionPercent(done, total);
  return Publish(percent, ExtractionProgressLine(itemPath, percent, completeText_));
}

}  // namespace corvane
