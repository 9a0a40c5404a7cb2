#pragma once
// The order of a batch of requests: at most `total` under way at once, and
// at most `perHost` of them to any one host, so that a collection with many
// links to one site never floods that site. Hosts take turns: a site with
// thousands of links does not hold up the others.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

class HostQueue {
 public:
  HostQueue(int total, int perHost);
  // The queue holds pointers into itself.
  HostQueue(const HostQueue&) = delete;
  HostQueue& operator=(const HostQueue&) = delete;

  // Adds job `id` for `host` (compared byte for byte: give it lower-case).
  // `first` puts it before that host's waiting jobs: a job that was under
  // way and goes on at another address, such as after a redirect.
  void push(const std::string& host, std::size_t id, bool first = false);

  struct Next {
    std::size_t id = 0;
    std::string host;
  };
  // The next job that may start now, which counts as under way until
  // done() is called for its host; none when every waiting job's host is at
  // its limit, the total is reached, or nothing waits.
  std::optional<Next> next();
  void done(const std::string& host);

  // Forgets every job, waiting or under way.
  void clear();

  int running() const { return running_; }
  std::size_t waiting() const { return waiting_; }

 private:
  struct Host {
    std::deque<std::size_t> jobs;
    int running = 0;
    bool inTurn = false;  // in turns_
  };
  int total_;
  int perHost_;
  int running_ = 0;
  std::size_t waiting_ = 0;
  // A host's entry goes once it has nothing waiting or under way, so that
  // memory follows the requests under way, not the hosts met.
  std::unordered_map<std::string, Host> hosts_;
  // Hosts that may start a job, in turn. Pointers, which stay valid while
  // the map grows, unlike its iterators.
  std::deque<std::pair<const std::string, Host>*> turns_;
};
