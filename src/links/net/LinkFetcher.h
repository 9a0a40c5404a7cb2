#pragma once
// Requests for a batch of web addresses, on the event loop of the thread
// that owns the fetcher (Qt Network's own asynchronous requests: no thread
// of ours). A title fetch reads each page's first bytes (PageTitle.h); a
// check asks with HEAD and, when the answer would make the link dead, again
// with GET, reading no page. Both follow up to kMaxRedirects redirects to
// http and https addresses, with the cookies of the redirects themselves
// and no others, and never more than `perHost` requests at once to one
// host (HostQueue.h).
//
// A request that has not finished within `timeoutMs` fails with "timeout";
// each redirect and the GET after a HEAD is a request of its own. Nothing
// is kept of a page once its title is read, and nothing of a link once its
// result is handed on: memory follows the requests under way.

#include <QObject>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "links/HostQueue.h"
#include "links/LinkVerdict.h"

class QNetworkAccessManager;

enum class LinkTask { Title, Check };

struct FetchLimits {
  int jobs = 16;          // requests under way at once
  int perHost = 4;        // of them to one host
  int timeoutMs = 10000;  // for one request
};

class LinkFetcher : public QObject {
 public:
  LinkFetcher(LinkTask task, FetchLimits limits, QObject* parent = nullptr);
  ~LinkFetcher() override;

  // Every address's result, in the order they come. An address that is not
  // http or https is Skipped, one that cannot be read as an address Dead.
  std::function<void(std::size_t index, const LinkResult& result)> onResult;
  // Once, when every address has its result or stop() ended the batch; it
  // may delete the fetcher.
  std::function<void(bool stopped)> onFinished;

  // Starts the batch; results come from the event loop, never from within
  // this call.
  void start(std::vector<std::string> addresses);
  // Drops the requests under way and those still waiting, and reports the
  // batch finished. Does nothing when none runs.
  void stop();

  bool running() const { return running_; }
  std::size_t total() const { return addresses_.size(); }
  std::size_t done() const { return done_; }

 private:
  struct Job;
  void pump();
  void send(std::size_t index, const std::string& host);
  void headersCame(Job& job);
  void bytesCame(Job& job);
  void replyEnded(Job& job);
  void settle(Job& job, const std::string& error);
  void goOn(Job& job);
  void finish(std::size_t index, const LinkResult& result);
  void release(Job& job);

  LinkTask task_;
  FetchLimits limits_;
  QNetworkAccessManager* manager_;
  HostQueue queue_;
  std::vector<std::string> addresses_;
  // Results known without a request, handed on by the next pump.
  std::vector<std::pair<std::size_t, LinkResult>> decided_;
  // Jobs under way, and those waiting to go on after a redirect.
  std::unordered_map<std::size_t, std::unique_ptr<Job>> jobs_;
  std::size_t done_ = 0;
  bool running_ = false;
  bool pumpQueued_ = false;
};
