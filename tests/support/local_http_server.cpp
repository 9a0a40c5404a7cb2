// The test server as a program of its own, for the end-to-end tests of the
// real binary: prints its port, then serves until it is ended.
// usage: local_http_server [--log FILE]

#include <QCoreApplication>
#include <cstdio>

#include "LocalHttpServer.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  LocalHttpServer server;
  const QStringList args = QCoreApplication::arguments();
  const qsizetype log = args.indexOf(QStringLiteral("--log"));
  if (log > 0 && log + 1 < args.size()) server.logTo(args[log + 1]);
  if (!server.listen()) {
    std::fprintf(stderr, "local_http_server: cannot listen on 127.0.0.1\n");
    return 1;
  }
  std::printf("%u\n", static_cast<unsigned>(server.port()));
  std::fflush(stdout);
  return QCoreApplication::exec();
}
