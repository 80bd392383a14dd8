// The full-page barcode scanner: camera frames decoded on a worker, or a code typed by hand.
// Single mode ends with the first code; continuous (basket) mode hands each code to onScan
// and shows its answer. The opener shows the page and listens to finished().
#pragma once

#include "features/scanner/data/barcode_scan_session.h"

#include <QVariant>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace kesto {

class FrameDecoder;
class ScannerCameraView;
class ScannerBanner;

class BarcodeScannerScreen : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        bool continuous = false;
        BarcodeScanCallback onScan = {};
        int itemCount = 0;
        double total = 0.0;
        QString currency = QStringLiteral("Rs");
    };

    explicit BarcodeScannerScreen(Options options, QWidget* parent = nullptr);
    ~BarcodeScannerScreen() override;

    BarcodeScanSession& session() { return *m_session; }
    bool cameraShown() const;
    // Opens the manual entry dialog (keyboard action and the unavailable view's button).
    void openManualEntry();

signals:
    // The page's result: the code (text) in single mode, an empty QVariant otherwise.
    void finished(const QVariant& result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showUnavailable();
    void refresh();
    void layoutOverlays();

    Options m_options;
    BarcodeScanSession* m_session;
    FrameDecoder* m_decoder;
    bool m_ended = false;
    bool m_torchOn = false;

    QWidget* m_body;
    ScannerCameraView* m_camera;
    QWidget* m_unavailable;
    ScannerBanner* m_banner;
    QWidget* m_bottom;
    QLabel* m_countLabel = nullptr;
    QLabel* m_totalLabel = nullptr;
    QToolButton* m_torchButton;
    QToolButton* m_flipButton;
};

}  // namespace kesto
