// A PDF document in memory, for every document the program prints or shares.
//
//   QByteArray pdf = pdfBytes("Receipt", [&](QPagedPaintDevice& writer) { paint(writer); });
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QPagedPaintDevice;

namespace kesto {

// `paint` draws the pages on a writer at 72 dots per inch: one unit is one point.
QByteArray pdfBytes(const QString& title, const std::function<void(QPagedPaintDevice&)>& paint);

}  // namespace kesto
