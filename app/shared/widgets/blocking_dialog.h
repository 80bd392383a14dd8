// A modal wait over the whole window: a spinner and a line of text; clicks and keys do not
// reach the page, and nothing but close() ends it (or the lock, which closes every panel).
//
//   QPointer<BlockingDialog> wait = BlockingDialog::open(this, QStringLiteral("Switching..."));
//   ...; if (wait) wait->close();
#pragma once

#include <QWidget>

namespace kesto {

class TextLabel;

class BlockingDialog : public QWidget {
    Q_OBJECT
public:
    static BlockingDialog* open(QWidget* anchor, const QString& text);
    // The waits open over this widget's window.
    static QList<BlockingDialog*> of(QWidget* widget);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BlockingDialog(QWidget* window, const QString& text);
    TextLabel* m_text;
};

}  // namespace kesto
