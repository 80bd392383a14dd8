// One part of the invoice form: a column of its own under bold section titles, which follows the
// form's company and language and names its keys in reading order for the form's Tab chain.
//
//   class InvoiceThingsPart : public InvoiceFormPart {
//       InvoiceThingsPart(CellContainer& cells, QWidget* parent) : InvoiceFormPart(cells, parent) {
//           m_title = addSectionTitle();
//           column()->addWidget(m_field = new AmountField({}, this));
//       }
//   };
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include <QList>
#include <QWidget>

class QBoxLayout;
class QVBoxLayout;

namespace kesto {

class TextLabel;

class InvoiceFormPart : public QWidget {
    Q_OBJECT
public:
    InvoiceFormPart(CellContainer& cells, QWidget* parent);

    // Follows this company (its lists again only when it is another one).
    virtual void setCompany(const Company& company) = 0;
    virtual void retranslate() = 0;
    virtual QList<QWidget*> tabChain() const = 0;

protected:
    QVBoxLayout* column() const { return m_column; }
    // A section title at the foot of the column (or at the start of `row`), lined up with the
    // fields' boxes.
    TextLabel* addSectionTitle(QBoxLayout* row = nullptr);

    CellContainer& m_cells;

private:
    QVBoxLayout* m_column;
};

}  // namespace kesto
