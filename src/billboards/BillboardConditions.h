#pragma once

#include <QString>
#include <QStringList>

#include "billboards/BillboardFilter.h"
#include "common/grid/DataGridData.h"

// The conditions billboard lists put on TGGP (aliased "g"): typed text always
// goes in as a bound contains-match; empty text adds nothing.
namespace BillboardConditions {

// " and column like %typed%".
void AddContains(GridQuery& q, const QString& column, const QString& typed);
// " and (c1 like %typed% or c2 like ...)".
void AddAnyContains(GridQuery& q, const QStringList& columns, const QString& typed);
// The billboard's salesperson is a staff member whose name contains the text.
void AddSalesperson(GridQuery& q, const QString& typed);
// The class tree's node: the subtree by code prefix, or the code itself.
void AddClassScope(GridQuery& q, const BillboardScope& scope);

}  // namespace BillboardConditions
