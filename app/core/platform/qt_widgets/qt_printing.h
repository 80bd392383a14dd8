/*
 * Declares printing through Qt's print dialog.
 */
#pragma once

#include "core/platform/printing.h"

#include <QPointer>
#include <QWidget>

namespace kesto {

class QtPrinting : public Printing {
public:
    explicit QtPrinting(QWidget* parent = nullptr) : m_parent(parent) {}
    bool print(const QString& jobName, const QPageSize& pageSize, const PaintFn& paint) override;

private:
    // Null once the parent widget is gone; the dialog then has no parent.
    QPointer<QWidget> m_parent;
};

}  // namespace kesto
