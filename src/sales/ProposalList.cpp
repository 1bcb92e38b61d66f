/*
 * Collects billboards for a proposal, checking each against the list as it grows.
 */
#include "sales/ProposalList.h"

#include <algorithm>

int ProposalList::Add(const QList<ProposalBoard>& boards) {
  int added = 0;
  for (const ProposalBoard& b : boards) {
    // With 5 and 7 listed, adding 7, 9, 9 appends one board and returns 1, as the second 9 meets
    // the first.
    if (b.id <= 0 || Contains(b.id)) continue;
    boards_.append(b);
    ++added;
  }
  return added;
}

void ProposalList::RemoveAt(int index) {
  if (index >= 0 && index < boards_.size()) boards_.removeAt(index);
}

bool ProposalList::Contains(int billboardId) const {
  return std::any_of(boards_.cbegin(), boards_.cend(),
                     [billboardId](const ProposalBoard& b) { return b.id == billboardId; });
}

QList<int> ProposalList::Ids() const {
  QList<int> ids;
  for (const ProposalBoard& b : boards_) ids << b.id;
  return ids;
}
