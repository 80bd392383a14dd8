// A page shown over the whole window without a route (a scanner opened from a form): it
// covers the window, takes the focus, and hands back a result when finished. Closing the
// page any other way (its back arrow, Escape) gives an empty result.
//
//   auto* overlay = PageOverlay::push(this, scanner);
//   connect(scanner, &BarcodeScannerScreen::finished, overlay, &PageOverlay::finish);
//   QVariant code = co_await overlay->result();
#pragma once

#include "shared/widgets/window_cover.h"

#include <QFuture>
#include <QPromise>
#include <QVariant>

class QVBoxLayout;

namespace kesto {

class PageOverlay : public WindowCover {
    Q_OBJECT
public:
    // Shows `page` over the window of `anchor`; the overlay owns the page.
    static PageOverlay* push(QWidget* anchor, QWidget* page);
    ~PageOverlay() override;

    QFuture<QVariant> result() const { return m_promise.future(); }
    QWidget* page() const { return m_page; }
    // Ends the page with this result and removes it.
    void finish(const QVariant& result);

protected:
    void cancel() override { finish(QVariant()); }

private:
    PageOverlay(QWidget* window, QWidget* page);
    static bool hasOwnBackButton(const QWidget* page);
    void addBackStrip(QVBoxLayout* layout);
    QWidget* m_page;
    QPromise<QVariant> m_promise;
};

}  // namespace kesto
