// The export control of a report: a download button ("Download PDF") that gives way to a small
// progress ring while its export runs, so the same export cannot start twice.
#pragma once

#include <QToolButton>
#include <QWidget>

class QStackedLayout;

namespace kesto {

class LoadingSpinner;

class DownloadButton : public QToolButton {
    Q_OBJECT
public:
    explicit DownloadButton(QWidget* parent = nullptr, int size = 40);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ExportAction : public QWidget {
    Q_OBJECT
public:
    explicit ExportAction(QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const;
    DownloadButton* button() const { return m_button; }

signals:
    void triggered();

private:
    QStackedLayout* m_stack;
    DownloadButton* m_button;
    LoadingSpinner* m_ring;
};

}  // namespace kesto
