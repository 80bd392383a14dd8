// The two dates of a document side by side: the day it is written (today) and the day it falls
// due (30 days on), each typed or picked, and refused on its own field when it is no date.
//
//   auto* dates = new DocumentDates;
//   dates->setLabels(tx("bill_date"), tx("due_date"));
//   if (!dates->validate()) return false;
//   bill.billDate = businessDateText(dates->issued()->date());
#pragma once

#include <QList>
#include <QWidget>

namespace kesto {

class DateField;

class DocumentDates : public QWidget {
    Q_OBJECT
public:
    explicit DocumentDates(QWidget* parent = nullptr);

    DateField* issued() const { return m_issued; }
    DateField* due() const { return m_due; }
    void setLabels(const QString& issued, const QString& due);
    // Checks both, so each field shows its own message; true when both hold dates.
    bool validate();
    // The fields' keys in reading order, for a form's Tab chain.
    QList<QWidget*> tabChain() const;

private:
    DateField* m_issued;
    DateField* m_due;
};

}  // namespace kesto
