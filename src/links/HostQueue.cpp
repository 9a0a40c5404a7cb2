/*
 * Hands out queued jobs host by host in rotation, within a limit for all hosts together and one
 * for each. A host stands in `turns_` at most once, and only while it has a waiting job and room
 * to run it; `inTurn` records that. push() and done() put hosts in line, next() takes them out,
 * and each job from next() needs one done() to free its place.
 */
#include "links/HostQueue.h"

#include <algorithm>

HostQueue::HostQueue(int total, int perHost) : total_(std::max(total, 1)), perHost_(std::max(perHost, 1)) {}

void HostQueue::push(const std::string& host, std::size_t id, bool first) {
  auto* entry = &*hosts_.try_emplace(host).first;
  Host& state = entry->second;
  if (first)
    state.jobs.push_front(id);
  else
    state.jobs.push_back(id);
  ++waiting_;
  // A host at its limit only stores the job; done() puts it back in line.
  if (!state.inTurn && state.running < perHost_) {
    state.inTurn = true;
    turns_.push_back(entry);
  }
}

std::optional<HostQueue::Next> HostQueue::next() {
  if (running_ >= total_ || turns_.empty()) return std::nullopt;
  auto* entry = turns_.front();
  turns_.pop_front();
  Host& state = entry->second;
  Next next{state.jobs.front(), entry->first};
  state.jobs.pop_front();
  --waiting_;
  ++state.running;
  ++running_;
  // Back to the end of the line: the other hosts go first.
  if (!state.jobs.empty() && state.running < perHost_)
    turns_.push_back(entry);
  else
    state.inTurn = false;
  return next;
}

void HostQueue::done(const std::string& host) {
  const auto entry = hosts_.find(host);
  // Keeps the counts from falling below zero, as when a job ends after clear().
  if (entry == hosts_.end() || entry->second.running == 0) return;
  Host& state = entry->second;
  --state.running;
  --running_;
  if (state.jobs.empty()) {
    // `turns_` points at entries of `hosts_`, but a host without waiting jobs is never in line, so
    // erasing it leaves no stale pointer.
    if (state.running == 0) hosts_.erase(entry);
    return;
  }
  if (!state.inTurn) {
    state.inTurn = true;
    turns_.push_back(&*entry);
  }
}

void HostQueue::clear() {
  turns_.clear();
  hosts_.clear();
  running_ = 0;
  waiting_ = 0;
}
