/*
 * Adds search conditions to a grid query. Each piece starts with " and " and is added together
 * with its values, so pieces can follow one another in any order behind an existing where clause
 * and the placeholders stay matched.
 */
#include "billboards/BillboardConditions.h"

#include "datastore/SqlDialect.h"

namespace BillboardConditions {

void AddContains(GridQuery& q, const QString& column, const QString& typed) {
  if (typed.isEmpty()) return;
  q.Add(QStringLiteral(" and ") + column + Sql::LikeClause(), {Sql::LikeContains(typed)});
}

void AddAnyContains(GridQuery& q, const QStringList& columns, const QString& typed) {
  if (typed.isEmpty() || columns.isEmpty()) return;
  QStringList alternatives;
  QVariantList values;
  for (const QString& column : columns) {
    alternatives << column + Sql::LikeClause();
    // The same text is bound once per column, as each alternative has its own placeholder.
    values << Sql::LikeContains(typed);
  }
  q.Add(QStringLiteral(" and (") + alternatives.join(QStringLiteral(" or ")) + u')', values);
}

void AddSalesperson(GridQuery& q, const QString& typed) {
  if (typed.isEmpty()) return;
  q.Add(QStringLiteral(" and g.SalerID in (select ID from TEmployee where Name") +
            Sql::LikeClause() + u')',
        {Sql::LikeContains(typed)});
}

void AddClassScope(GridQuery& q, const BillboardScope& scope) {
  if (scope.withChildren) {
    // With subclasses included, an empty code means no limit at all.
    if (!scope.code.isEmpty())
      q.Add(QStringLiteral(" and g.ClassCode") + Sql::LikeClause(), {Sql::LikePrefix(scope.code)});
  } else {
    // Without subclasses an empty code selects the billboards that have no class, whether stored
    // as NULL or as an empty string.
    q.Add(QStringLiteral(" and ifnull(g.ClassCode, '') = ?"), {scope.code});
  }
}

}  // namespace BillboardConditions
