#pragma once
// A small HTTP/1.1 server on loopback addresses, for the tests and the
// benchmark of page titles and the link check: no request ever leaves this
// machine. Each path is one case (see the table in LocalHttpServer.cpp).
// Connections are kept for further requests, as web servers keep them.
//
// It counts what it is asked, so that a test can tell how many requests
// came, with which method, and how many were open at once.

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <vector>

class QTcpSocket;

class LocalHttpServer : public QObject {
 public:
  explicit LocalHttpServer(QObject* parent = nullptr);
  ~LocalHttpServer() override;

  // Listens on each of `hosts` (loopback addresses: 127.0.0.1, 127.0.0.2...)
  // at one free port; false when it cannot.
  bool listen(const QStringList& hosts = {QStringLiteral("127.0.0.1")});
  quint16 port() const { return port_; }
  // "http://host:port" followed by `path`.
  QString url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const;

  // Requests seen so far with this method ("GET", "HEAD") and path; an empty
  // method counts both.
  int requests(const QString& method, const QString& path) const;
  int totalRequests() const;
  // Requests open now: not answered yet, nor given up by the client.
  int openNow() const;
  // The most requests open at the same time, in all and to one host (by the
  // address it was reached at).
  int mostOpen() const;
  int mostOpenToOneHost() const;
  // Bytes of page bodies sent so far.
  qint64 bodyBytesSent() const;
  // Appends one line per request, "METHOD path", to this file.
  void logTo(const QString& path) { logPath_ = path; }

 private:
  void accept(QTcpServer* server);
  void readRequest(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const QByteArray& method, const QByteArray& path, const QByteArray& cookie);
  void opened(const QString& host);
  void closed(const QString& host);

  struct Connection {
    QByteArray buffer;  // what came and is not read yet
    bool busy = false;  // a request is being answered
    bool open = false;  // and counts as open, to `host`
    QString host;
  };
  QHash<QTcpSocket*, Connection> connections_;
  std::vector<QTcpServer*> servers_;
  quint16 port_ = 0;
  QString logPath_;

  mutable QMutex mutex_;  // the counts, read from other threads (the benchmark)
  QHash<QString, int> requests_;
  int total_ = 0;
  int open_ = 0;
  int mostOpen_ = 0;
  QHash<QString, int> openByHost_;
  int mostOpenToOneHost_ = 0;
  qint64 bodyBytes_ = 0;
};
