#pragma once

#include <QList>

class Report;
class QWidget;

// The delivery note (送货单, layout DB/SHD.rav): the client, the items
// delivered (padded with blank rows to eight) and the company's parameter
// row; the title is the company's name followed by 送货单 and the note's
// number is the time it was printed, "yyyyMMddhhmmss". False when the layout
// or the data cannot be read (reported).
bool FillDeliveryNote(Report* report, int clientId, const QList<int>& itemIds,
                      QWidget* parent = nullptr);

// Fills the note and shows it in the print preview.
void PrintDeliveryNote(QWidget* parent, int clientId, const QList<int>& itemIds);
