#include "platform/qt/QtNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

#include "platform/qt/QtText.h"

void QtNotifier::notify(const std::string& title, const std::string& text, int timeoutMs) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;

  // A QDBusInterface would block on introspection; a bare method call does not.
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call << QStringLiteral("Tagvane")        // app_name
       << 0u                               // replaces_id: always a new notice
       << QString()                        // app_icon
       << toQString(title)                 // summary
       << toQString(text)                  // body
       << QStringList()                    // actions
       << QVariantMap()                    // hints
       << static_cast<qint32>(timeoutMs);  // expire_timeout in ms
  // The pending reply is dropped on purpose: a missing service fails within
  // a millisecond and a notice is never worth an error.
  bus.asyncCall(call);
}
