/*
 * Runs a batch of HTTP requests on Qt's event loop and reports one result per address. start()
 * sorts out addresses that need no request and queues the rest; pump() starts what the queue
 * allows through send(). A reply's signals, or its deadline, lead to settle(), which gives the
 * slot back and then either sends the job on, after a redirect or a refused HEAD, or ends it in
 * finish(). Jobs are found by their address's index, and `running_` and `pumpQueued_` guard the
 * callbacks. stop() ends the batch early, without results for what is left.
 */
#include "links/net/LinkFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "links/LinkTargets.h"
#include "links/PageTitle.h"

namespace {

constexpr char kUserAgent[] = "Mozilla/5.0 (compatible; Tagvane/2023.04)";
// Qt keeps a host's connections open for the next request; a batch meets
// thousands of hosts once each, and their connections would pile up.
constexpr int kConnectionKeptSeconds = 5;
// What Qt holds of a page beyond what the title reader has taken.
constexpr qint64 kReadBuffer = 64 * 1024;

// Common failures get short fixed words that do not depend on Qt's wording or language; the rest
// use Qt's own text.
std::string ErrorText(QNetworkReply::NetworkError error, const QString& detail) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
      return "connection refused";
    case QNetworkReply::RemoteHostClosedError:
      return "connection closed";
    case QNetworkReply::HostNotFoundError:
      return "host not found";
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
      return "timeout";
    case QNetworkReply::SslHandshakeFailedError:
      return "TLS error";
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
      return "network unreachable";
    case QNetworkReply::ProtocolFailure:
      return "protocol error";
    default:
      break;
  }
  std::string text = detail.toStdString();
  // The text must stay on one line and free of tabs and carets, so these become spaces.
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n' || c == '^') c = ' ';
  return text.empty() ? std::string("network error") : text;
}

// Servers that cannot answer HEAD may close the connection or answer
// something that is not HTTP; a GET settles it.
bool HeadFailureNeedsGet(QNetworkReply::NetworkError error) {
  return error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ProtocolFailure ||
         error == QNetworkReply::UnknownContentError;
}

std::string RedirectError(RedirectStep step) {
  switch (step) {
    case RedirectStep::TooMany:
      return "too many redirects";
    case RedirectStep::Loop:
      return "redirect loop";
    case RedirectStep::NotWeb:
      return "redirect to a non-web address";
    case RedirectStep::Follow:
      break;
  }
  return {};
}

}  // namespace

// One address on its way to a result, across the requests that takes. The object outlives each
// reply: `visited`, `cookies` and `head` carry over from one request to the next, while the fields
// about an answer are filled anew.
struct LinkFetcher::Job {
  std::size_t index = 0;
  QUrl url;
  std::vector<std::string> visited;  // the first address and every redirect's
  bool head = false;                 // asking with HEAD, not GET
  std::string host;                  // whose slot it holds while under way
  // Becomes null by itself if Qt deletes the reply.
  QPointer<QNetworkReply> reply;
  QTimer* deadline = nullptr;
  // The cookies its redirects set, for the next request; made for the few
  // jobs that meet any.
  std::unique_ptr<QNetworkCookieJar> cookies;
  bool headersSeen = false;
  int status = 0;
  QUrl location;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QString errorDetail;
  std::string contentType;
  std::string head_;  // the page's first bytes, for its title

  // The timer may be what is running: it goes once back in the event loop.
  ~Job() {
    if (deadline) deadline->deleteLater();
  }
};

LinkFetcher::LinkFetcher(LinkTask task, FetchLimits limits, QObject* parent)
    : QObject(parent),
      task_(task),
      limits_(limits),
      manager_(new QNetworkAccessManager(this)),
      queue_(limits.jobs, limits.perHost) {
  // Redirects come back as ordinary answers, so that settle() can count them, detect loops and
  // queue the next request under its own host's limit.
  manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

LinkFetcher::~LinkFetcher() {
  for (auto& [index, job] : jobs_)
    if (job->reply) {
      // Disconnecting comes first, because abort() emits finished() at once and would call back
      // into an object being destroyed.
      job->reply->disconnect(this);
      job->reply->abort();
    }
}

void LinkFetcher::start(std::vector<std::string> addresses) {
  addresses_ = std::move(addresses);
  done_ = 0;
  jobs_.clear();
  decided_.clear();
  queue_.clear();
  running_ = true;
  for (std::size_t i = 0; i < addresses_.size(); ++i) {
    const std::string& address = addresses_[i];
    if (!IsHttpAddress(address)) {
      // Kept for pump() instead of reported here, so that the caller gets no callback before
      // start() has returned.
      decided_.emplace_back(i, LinkResult{LinkState::Skipped, 0, "not an http or https address", {}});
      continue;
    }
    const QUrl url(QString::fromStdString(address));
    if (!url.isValid() || url.host().isEmpty()) {
      decided_.emplace_back(i, LinkResult{LinkState::Dead, 0, "not a valid address", {}});
      continue;
    }
    // The queue compares hosts byte for byte, so they are lower-cased to share one limit.
    queue_.push(url.host().toLower().toStdString(), i);
  }
  // Set before the call is queued, so that finish() does not queue a second pump meanwhile. An
  // empty batch also ends there, as 0 of 0 are done.
  pumpQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        pumpQueued_ = false;
        if (running_) pump();
      },
      Qt::QueuedConnection);
}

void LinkFetcher::stop() {
  if (!running_) return;
  // Cleared before anything else: a pump still waiting in the event loop then does nothing, and a
  // second stop() returns without another onFinished.
  running_ = false;
  for (auto& [index, job] : jobs_) {
    if (job->reply) {
      job->reply->disconnect(this);
      job->reply->abort();
      job->reply->deleteLater();
    }
  }
  jobs_.clear();
  decided_.clear();
  queue_.clear();
  if (onFinished) onFinished(true);
}

void LinkFetcher::pump() {
  while (!decided_.empty() && running_) {
    // A copy, since pop_back() destroys the element. Results come last address first here, and
    // onResult may call stop(), which is why the loop tests `running_` each time.
    const auto [index, result] = decided_.back();
    decided_.pop_back();
    finish(index, result);
  }
  while (running_) {
    const std::optional<HostQueue::Next> next = queue_.next();
    if (!next) break;
    send(next->id, next->host);
  }
  if (running_ && done_ == addresses_.size()) {
    // Cleared before the callback, so that onFinished may start a new batch; nothing here touches
    // the state afterwards.
    running_ = false;
    if (onFinished) onFinished(false);
  }
}

void LinkFetcher::send(std::size_t index, const std::string& host) {
  std::unique_ptr<Job>& slot = jobs_[index];
  // A job that goes on after a redirect or a HEAD already has its entry and keeps its history;
  // only a new one is set up here.
  if (!slot) {
    slot = std::make_unique<Job>();
    slot->index = index;
    slot->url = QUrl(QString::fromStdString(addresses_[index]));
    // Stored in the fully encoded form that settle() uses for redirect targets, so that the two
    // compare equal when a redirect leads back.
    slot->visited.push_back(slot->url.toString(QUrl::FullyEncoded).toStdString());
    // A check needs just the status, so it asks with HEAD first; a title needs the page itself.
    slot->head = task_ == LinkTask::Check;
    slot->deadline = new QTimer(this);
    slot->deadline->setSingleShot(true);
  }
  Job& job = *slot;
  job.host = host;
  // Clears what the previous request of this job left, or a redirect's status and location would
  // be taken for the new answer.
  job.headersSeen = false;
  job.status = 0;
  job.location = QUrl();
  job.error = QNetworkReply::NoError;
  job.contentType.clear();
  job.head_.clear();

  QNetworkRequest request(job.url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kUserAgent));
  request.setRawHeader("Accept", task_ == LinkTask::Title
                                     ? QByteArrayLiteral("text/html,application/xhtml+xml;q=0.9,*/*;q=0.5")
                                     : QByteArrayLiteral("*/*"));
  // Qt's shared cookie jar is bypassed both ways. Cookies live in the job, so they reach later
  // requests of the same redirect chain but not other bookmarks of the site.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, kConnectionKeptSeconds);
  if (job.cookies) {
    const QList<QNetworkCookie> cookies = job.cookies->cookiesForUrl(job.url);
    if (!cookies.isEmpty()) request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
  }

  QNetworkReply* reply = job.head ? manager_->head(request) : manager_->get(request);
  // Qt stops reading from the connection once this much waits unread, so a huge page does not fill
  // memory.
  reply->setReadBufferSize(kReadBuffer);
  job.reply = reply;
  // The job is looked up again when a signal arrives, since it may have ended by then. Comparing
  // the reply also turns away signals of an earlier request of the same job.
  const auto ours = [this, index, reply]() -> Job* {
    const auto found = jobs_.find(index);
    return found != jobs_.end() && found->second->reply == reply ? found->second.get() : nullptr;
  };
  connect(reply, &QNetworkReply::metaDataChanged, this, [this, ours] {
    if (Job* current = ours()) headersCame(*current);
  });
  connect(reply, &QNetworkReply::readyRead, this, [this, ours] {
    if (Job* current = ours()) bytesCame(*current);
  });
  connect(reply, &QNetworkReply::finished, this, [this, ours] {
    if (Job* current = ours()) replyEnded(*current);
  });
  // The timer is reused, so its connection for the previous request is dropped; otherwise one more
  // would gather with each redirect.
  job.deadline->disconnect(this);
  connect(job.deadline, &QTimer::timeout, this, [this, ours] {
    if (Job* current = ours()) {
      current->error = QNetworkReply::TimeoutError;
      settle(*current, "timeout");
    }
  });
  // The limit covers this request as a whole, and arriving bytes do not extend it. It starts
  // afresh for each redirect and for a GET after HEAD, so a chain may take several times
  // timeoutMs; waiting in the queue is not counted.
  job.deadline->start(limits_.timeoutMs);
}

void LinkFetcher::headersCame(Job& job) {
  if (job.headersSeen) return;
  QNetworkReply* reply = job.reply;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) return;  // no answer yet
  job.headersSeen = true;
  job.status = status.toInt();
  job.contentType = reply->rawHeader("Content-Type").toStdString();
  if (reply->hasRawHeader("Location"))
    job.location = job.url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
  const QVariant setCookies = reply->header(QNetworkRequest::SetCookieHeader);
  if (setCookies.isValid()) {
    if (!job.cookies) job.cookies = std::make_unique<QNetworkCookieJar>();
    // The jar is told which address set the cookies, so that cookiesForUrl() later hands out those
    // fitting the next host and path.
    job.cookies->setCookiesFromUrl(setCookies.value<QList<QNetworkCookie>>(), job.url);
  }
  // Only a title needs the page; everything else is known now.
  const bool readsPage =
      task_ == LinkTask::Title && job.status >= 200 && job.status < 300 && IsHtmlContentType(job.contentType);
  // Done last, because settle() may end the job. A GET sent by a check also stops here, before its
  // page is read.
  if (!readsPage) settle(job, {});
}

void LinkFetcher::bytesCame(Job& job) {
  if (!job.headersSeen) {
    headersCame(job);
    if (!jobs_.contains(job.index) || !job.reply) return;
  }
  const std::size_t had = job.head_.size();
  // Asks for no more than is left up to the limit, so `head_` never grows past it.
  const QByteArray bytes = job.reply->read(static_cast<qint64>(kTitleReadLimit - had));
  job.head_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // The end tag may straddle two reads.
  const std::size_t from = had > 7 ? had - 7 : 0;
  // Either condition ends the download early. In UTF-16 the end tag does not show up as ASCII
  // bytes, so such a page is read to the limit or its end.
  if (job.head_.size() >= kTitleReadLimit || FindTitleEnd(job.head_, from) != std::string::npos)
    settle(job, {});
}

void LinkFetcher::replyEnded(Job& job) {
  if (!job.headersSeen) headersCame(job);
  if (!jobs_.contains(job.index) || !job.reply) return;
  if (job.headersSeen && job.reply->bytesAvailable() > 0) {
    bytesCame(job);
    if (!jobs_.contains(job.index) || !job.reply) return;
  }
  job.error = job.reply->error();
  job.errorDetail = job.reply->errorString();
  // Once headers came, the status decides, even if the connection broke later, and the error stays
  // empty. Error text is given only when there was no answer.
  settle(job, job.headersSeen ? std::string() : ErrorText(job.error, job.errorDetail));
}

void LinkFetcher::release(Job& job) {
  job.deadline->stop();
  if (QNetworkReply* reply = job.reply) {
    // Cleared before the abort, so that the reply no longer counts as this job's.
    job.reply = nullptr;
    reply->disconnect(this);
    // Not from within the reply's own signal, which Qt then goes on to
    // finish: the rest of the page is dropped from the event loop.
    QMetaObject::invokeMethod(
        reply,
        [reply] {
          if (reply->isRunning()) reply->abort();
          reply->deleteLater();
        },
        Qt::QueuedConnection);
  }
  // Gives back the slot of the host the request was sent to, which after a redirect is not the
  // next one's host.
  queue_.done(job.host);
}

void LinkFetcher::settle(Job& job, const std::string& error) {
  // Released before anything is decided, so that the slot is free whether the job goes on or ends.
  release(job);
  // Copied because finish() erases the job and would otherwise be left with a reference into it.
  const std::size_t index = job.index;
  if (!error.empty()) {
    // A timeout is not tried again with GET, which would probably just wait as long once more.
    if (job.head && error != "timeout" && HeadFailureNeedsGet(job.error)) {
      job.head = false;
      goOn(job);
      return;
    }
    finish(index, LinkResult{LinkState::Dead, 0, error, {}});
    return;
  }
  const int status = job.status;
  // A redirect status without a usable Location is not followed and is judged like any other
  // status: a bare 302 is below 400 and so counts as alive.
  if (IsRedirectStatus(status) && job.location.isValid()) {
    const std::string next = job.location.toString(QUrl::FullyEncoded).toStdString();
    const RedirectStep step = NextRedirect(job.visited, next);
    if (step != RedirectStep::Follow) {
      finish(index, LinkResult{LinkState::Dead, 0, RedirectError(step), {}});
      return;
    }
    // `head` is kept, so a redirected HEAD goes on as HEAD, and a job that already fell back to
    // GET stays with GET.
    job.visited.push_back(next);
    job.url = job.location;
    goOn(job);
    return;
  }
  // With `head` cleared this happens at most once per job: a 404 to HEAD is asked again, a 404 to
  // the GET is final.
  if (job.head && HeadNeedsGet(status)) {
    job.head = false;
    goOn(job);
    return;
  }
  LinkResult result;
  result.status = status;
  result.state = StatusIsDead(status) ? LinkState::Dead : LinkState::Alive;
  if (task_ == LinkTask::Title && status >= 200 && status < 300)
    result.title = PageTitleOf(job.head_, job.contentType);
  finish(index, result);
}

void LinkFetcher::goOn(Job& job) {
  // Goes before the host's waiting jobs, so a chain under way is completed first. The job stays in
  // `jobs_`, where send() finds it again.
  queue_.push(job.url.host().toLower().toStdString(), job.index, true);
  pump();
}

void LinkFetcher::finish(std::size_t index, const LinkResult& result) {
  jobs_.erase(index);
  // Counted before the callback and compared in pump() with the number of addresses to tell when
  // the batch is over.
  ++done_;
  if (onResult) onResult(index, result);
  // Tested after onResult, which may have stopped the batch or started another. When several jobs
  // end in one turn of the event loop, the flag lets them share one pump.
  if (!pumpQueued_ && running_) {
    // Further requests start from the event loop, not from inside the
    // signal of the reply that ended.
    pumpQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          pumpQueued_ = false;
          if (running_) pump();
        },
        Qt::QueuedConnection);
  }
}
