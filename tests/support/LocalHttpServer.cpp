/*
 * Answers HTTP requests from a fixed table of paths, driven by socket signals in the Qt event
 * loop. Each connection has a record in connections_; readRequest cuts one request head out of its
 * buffer, counts it and hands it to answer, which looks up the page and sends it at once, later or
 * not at all. While busy is set, further requests wait in the buffer. The open flag pairs each
 * opened() with one closed(). The mutex guards the counts only, so connections_ must stay with the
 * server's own thread.
 */
#include "LocalHttpServer.h"

#include <QFile>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

// Bytes of the two huge pages.
constexpr qint64 kHugeBytes = 64 * 1024 * 1024;
// Both the size of one piece of filler and the mark above which no more is queued, so a streamed
// page holds at most about 128 KiB in the socket's buffer.
constexpr qint64 kChunk = 64 * 1024;

// What to send for one request. The defaults make an ordinary HTML answer with status 200, so a
// case sets only what differs; answer() carries out the delay, the stall and the streaming.
struct Page {
  int status = 200;
  QByteArray contentType = "text/html; charset=utf-8";
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  int delayMs = 0;
  bool stall = false;   // never answers
  qint64 streamed = 0;  // a body of this many bytes, `body` first, then filler
};

// The head goes in as raw bytes, so a case can write its title in any encoding that leaves ASCII
// as it is.
QByteArray Html(const QByteArray& head) {
  return "<!DOCTYPE html>\n<html><head>" + head + "</head><body><p>A page.</p></body></html>\n";
}

Page Redirect(const QByteArray& location) {
  Page page;
  page.status = 302;
  page.headers.append(qMakePair(QByteArray("Location"), location));
  page.body = "<html><body>Moved</body></html>";
  return page;
}

// /status/ can ask for any number, so a number without its own words still gets a complete status
// line: 418 gives "HTTP/1.1 418 Status".
QByteArray Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 410:
      return "Gone";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// The cases, by path.
Page PageFor(const QByteArray& method, const QByteArray& path, const QByteArray& cookie) {
  // The path is compared as it stood in the request line, query included: "/title?x" is not
  // "/title" and ends in the 404 at the bottom.
  Page page;
  if (path == "/title") {
    page.body = Html("<meta charset=\"utf-8\"><title>A plain title</title>");
  } else if (path == "/no-title") {
    page.body = Html("<meta charset=\"utf-8\">");
  } else if (path == "/late-title") {
    page.contentType = "text/html";
    // The comment puts the title more than 307,200 bytes into the page, out of reach of a client
    // that reads only the beginning.
    page.body = Html("<!-- " + QByteArray(300 * 1024, 'x') + " --><title>Too late</title>");
  } else if (path == "/utf8") {
    // The literal is broken after 9F because a hex escape takes in every hex digit that follows,
    // and the next letter is an e.
    page.body = Html(
        "<title>Gr\xC3\xBC\xC3\x9F"
        "e aus K\xC3\xB6ln \xE2\x80\x94 sch\xC3\xB6n</title>");
  } else if (path == "/latin1-header") {
    page.contentType = "text/html; charset=ISO-8859-1";
    page.body = Html("<title>Caf\xE9 cr\xE8me \x80 5</title>");
  } else if (path == "/latin1-meta") {
    // No charset in the header, so the meta element is the only word on the encoding.
    page.contentType = "text/html";
    page.body = Html("<meta charset=\"iso-8859-1\"><title>Na\xEFve r\xE9sum\xE9</title>");
  } else if (path == "/cp1251-meta") {
    page.contentType = "text/html";
    page.body = Html(
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
        "<title>\xCF\xF0\xE8\xE2\xE5\xF2</title>");
  } else if (path == "/entities") {
    page.body =
        Html("<title>Fish &amp; Chips &lt;3 &#233;t&#xE9; &ndash; caf&eacute;&nbsp;bar &bogus;</title>");
  } else if (path == "/spaces") {
    page.body = Html("<TITLE lang=\"en\">\n  Line one\r\n\tline^two  </TITLE>");
  } else if (path == "/long") {
    page.body = Html("<title>" + QByteArray("word ").repeated(60) + "</title>");
  } else if (path == "/utf16") {
    page.contentType = "text/html";
    const QString text = QStringLiteral("<html><head><title>Wide page \u00E9</title></head></html>");
    // The mark FF FE announces little-endian text, while utf16() gives the units in the machine's
    // own order; the two agree on little-endian machines. size() counts units of two bytes.
    page.body =
        QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  } else if (path.startsWith("/redirect/")) {
    // /redirect/3 goes through 2 and 1 to 0: three redirects, four requests. Text that is no
    // number reads as 0 and arrives at once.
    const int left = path.mid(10).toInt();
    if (left > 0) return Redirect("/redirect/" + QByteArray::number(left - 1));
    page.body = Html("<title>Arrived</title>");
  } else if (path == "/loop/a") {
    return Redirect("/loop/b");
  } else if (path == "/loop/b") {
    return Redirect("/loop/a");
  } else if (path == "/to-ftp") {
    return Redirect("ftp://127.0.0.1/file");
  } else if (path.startsWith("/status/")) {
    page.status = path.mid(8).toInt();
    page.body = Html("<title>Status " + path.mid(8) + "</title>");
  } else if (path == "/no-head") {
    if (method == "HEAD") {
      page.status = 405;
      page.headers.append(qMakePair(QByteArray("Allow"), QByteArray("GET")));
    } else {
      page.body = Html("<title>Only GET</title>");
    }
  } else if (path.startsWith("/stall")) {
    page.stall = true;
  } else if (path == "/huge") {
    page.body = Html("<title>Huge page</title>");
    page.streamed = kHugeBytes;
  } else if (path == "/huge-no-title") {
    // The head is never closed and only spaces follow, so a client looking for a title must decide
    // itself when to stop.
    page.body = "<html><head>";
    page.streamed = kHugeBytes;
  } else if (path == "/pdf") {
    page.contentType = "application/pdf";
    page.body = "%PDF-1.4\n<title>Not a page</title>\n";
  } else if (path == "/cookie") {
    // Without the cookie the page sets it and redirects to itself: a client that keeps cookies
    // arrives with its second request, one that drops them goes round until it gives up.
    if (cookie.contains("seen=1")) {
      page.body = Html("<title>Cookie kept</title>");
    } else {
      page = Redirect("/cookie");
      page.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("seen=1; Path=/")));
    }
  } else if (path.startsWith("/delay/")) {
    // Only the part up to the next slash is the time, so /delay/250/a and /delay/250/b are
    // different addresses that both wait 250 ms.
    page.delayMs = path.mid(7).split('/').value(0).toInt();
    page.body = Html("<title>Delayed</title>");
  } else {
    page.status = 404;
    page.body = Html("<title>Not here</title>");
  }
  return page;
}

}  // namespace

LocalHttpServer::LocalHttpServer(QObject* parent) : QObject(parent) {}

LocalHttpServer::~LocalHttpServer() = default;

// The first host is bound with port 0, for which the system picks a free port; port_ then makes
// the later hosts use the same number. An empty list gives false. The servers belong to this
// object as their Qt parent.
bool LocalHttpServer::listen(const QStringList& hosts) {
  for (const QString& host : hosts) {
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress(host), port_)) return false;
    port_ = server->serverPort();
    connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
    servers_.push_back(server);
  }
  return !servers_.empty();
}

QString LocalHttpServer::url(const QString& path, const QString& host) const {
  // The path is filled in last, so that a percent escape in it, such as %20, is not taken for a
  // place to fill. The port is known only after listen().
  return QStringLiteral("http://%1:%2%3").arg(host).arg(port_).arg(path);
}

int LocalHttpServer::requests(const QString& method, const QString& path) const {
  QMutexLocker lock(&mutex_);
  // The key is built as in readRequest: method, space, path. One that never came counts as 0.
  if (!method.isEmpty()) return requests_.value(method + u' ' + path);
  return requests_.value(QStringLiteral("GET ") + path) + requests_.value(QStringLiteral("HEAD ") + path);
}

int LocalHttpServer::totalRequests() const {
  QMutexLocker lock(&mutex_);
  return total_;
}

int LocalHttpServer::openNow() const {
  QMutexLocker lock(&mutex_);
  return open_;
}

int LocalHttpServer::mostOpen() const {
  QMutexLocker lock(&mutex_);
  return mostOpen_;
}

int LocalHttpServer::mostOpenToOneHost() const {
  QMutexLocker lock(&mutex_);
  return mostOpenToOneHost_;
}

qint64 LocalHttpServer::bodyBytesSent() const {
  QMutexLocker lock(&mutex_);
  return bodyBytes_;
}

void LocalHttpServer::opened(const QString& host) {
  QMutexLocker lock(&mutex_);
  // Counted up before the comparison, so the request just opened is included: with two open, a
  // third makes the most three.
  mostOpen_ = std::max(mostOpen_, ++open_);
  mostOpenToOneHost_ = std::max(mostOpenToOneHost_, ++openByHost_[host]);
}

void LocalHttpServer::closed(const QString& host) {
  QMutexLocker lock(&mutex_);
  --open_;
  --openByHost_[host];
}

void LocalHttpServer::accept(QTcpServer* server) {
  // One signal can stand for several waiting connections, so all are taken.
  while (QTcpSocket* socket = server->nextPendingConnection()) {
    connections_.insert(socket, Connection{});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      // Taking the record out first makes a delayed answer find nothing and stop. A request still
      // unanswered is counted as closed here.
      const Connection connection = connections_.take(socket);
      if (connection.open) closed(connection.host);
      // The socket is still sending this signal, so it must not be deleted before control is back
      // in the event loop.
      socket->deleteLater();
    });
  }
}

// Runs when bytes arrive, and again after an answer if some were left over. A head that comes in
// pieces waits in the buffer for its empty line. Only the head is cut off, so requests must come
// without a body.
void LocalHttpServer::readRequest(QTcpSocket* socket) {
  const auto found = connections_.find(socket);
  if (found == connections_.end()) return;
  Connection& connection = *found;
  connection.buffer += socket->readAll();
  // One request at a time on a connection, as clients send them.
  if (connection.busy) return;
  const qsizetype end = connection.buffer.indexOf("\r\n\r\n");
  if (end < 0) return;
  const QList<QByteArray> lines = connection.buffer.left(end).split('\n');
  connection.buffer.remove(0, end + 4);
  // "GET /title HTTP/1.1" gives the method and the path as the first two words. value() yields an
  // empty text where a word is missing, which leads to the 404 page.
  const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
  const QByteArray method = words.value(0);
  const QByteArray path = words.value(1);
  QByteArray cookie;
  for (const QByteArray& line : lines)
    if (line.toLower().startsWith("cookie:")) cookie = line.mid(7).trimmed();

  {
    // Counted before the answer, so a client that has its answer finds its request in the counts.
    // The lock ends with this block because opened() takes the same mutex, which cannot be locked
    // twice by one thread.
    QMutexLocker lock(&mutex_);
    ++requests_[QString::fromLatin1(method + ' ' + path)];
    ++total_;
  }
  if (!logPath_.isEmpty()) {
    // Opened and closed for each request, so another process can read the line as soon as the
    // answer comes.
    QFile log(logPath_);
    if (log.open(QIODevice::Append)) log.write(method + ' ' + path + '\n');
  }
  // Open from the request until its answer starts, which is before the
  // client can know of it and send the next; or until the client gives up.
  connection.busy = true;
  connection.open = true;
  connection.host = socket->localAddress().toString();
  opened(connection.host);
  answer(socket, method, path, cookie);
}

void LocalHttpServer::answer(QTcpSocket* socket, const QByteArray& method, const QByteArray& path,
                             const QByteArray& cookie) {
  const Page page = PageFor(method, path, cookie);
  // busy and open stay set: later requests on this connection wait, and the disconnect counts this
  // one as closed.
  if (page.stall) return;  // until the client gives up
  // Everything is captured by value, since a delayed answer runs after this call has returned. The
  // socket is the timer's context, so nothing runs once it is deleted.
  auto respond = [this, socket, page, withBody = method != "HEAD"] {
    const auto found = connections_.find(socket);
    if (found == connections_.end()) return;
    // Cleared so that the disconnect does not count the same request down a second time.
    found->open = false;
    closed(found->host);
    // A page is sent whole and the connection kept for the next request,
    // as web servers do; a huge one is sent as the client takes it, and the
    // connection closed after it.
    const bool keep = page.streamed == 0;
    // HEAD gets the length that GET would have, though no body follows.
    const qint64 length = page.streamed > 0 ? page.streamed : page.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(page.status) + ' ' + Reason(page.status) + "\r\n";
    head += "Content-Type: " + page.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto& [name, value] : page.headers) head += name + ": " + value + "\r\n";
    head += keep ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    socket->write(head);
    if (withBody) {
      socket->write(page.body);
      QMutexLocker lock(&mutex_);
      // Counts what is handed to the socket, not what the client has read.
      bodyBytes_ += page.body.size();
    }
    if (keep || !withBody) {
      found->busy = false;
      // Only HEAD for a streamed page comes here without keep; there is nothing to stream, so the
      // connection closes as the header said.
      if (!keep) socket->disconnectFromHost();
      // The next request may be waiting already.
      else if (!found->buffer.isEmpty())
        QTimer::singleShot(0, socket, [this, socket] { readRequest(socket); });
      return;
    }
    // The rest a piece at a time, as the client takes it.
    auto sent = std::make_shared<qint64>(page.body.size());
    const qint64 total = page.streamed;
    // Called once below and then whenever the socket has written something. The count is shared
    // because connect() keeps a copy of this lambda and both must go on from the same number. With
    // a first body of N bytes, 1023 full pieces follow and a last one of 64 KiB less N.
    auto more = [this, socket, sent, total] {
      if (socket->bytesToWrite() > kChunk) return;
      const qint64 size = std::min(kChunk, total - *sent);
      if (size <= 0) {
        // What is still queued is sent before the connection closes.
        socket->disconnectFromHost();
        return;
      }
      socket->write(QByteArray(size, ' '));
      *sent += size;
      QMutexLocker lock(&mutex_);
      bodyBytes_ += size;
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
  };
  if (page.delayMs > 0)
    QTimer::singleShot(page.delayMs, socket, respond);
  else
    respond();
}
