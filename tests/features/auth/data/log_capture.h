// Collects the debug lines written while it lives.
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace kesto::testing {

// Redirects Qt's messages into a static list from construction to destruction, then puts the
// previous handler back. The list is shared by all instances, so a new capture empties it, and
// nested captures must end in reverse order.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and has to
        // reach the list through a static method.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
            lines().append(msg);
        });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }
    bool contains(const QString& part) const {
        for (const QString& line : lines())
            if (line.contains(part)) return true;
        return false;
    }

private:
    QtMessageHandler m_previous;
};

}  // namespace kesto::testing
