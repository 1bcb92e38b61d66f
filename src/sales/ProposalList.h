#pragma once

#include <QList>

#include "sales/ProposalStore.h"

// The billboards collected for one proposal, in the order they were added; a
// billboard occurs at most once. The display takes its IDs in memory.
class ProposalList {
 public:
  // Appends the boards not yet listed; returns how many were new.
  int Add(const QList<ProposalBoard>& boards);
  void RemoveAt(int index);
  bool Contains(int billboardId) const;
  bool IsEmpty() const { return boards_.isEmpty(); }
  const QList<ProposalBoard>& Boards() const { return boards_; }
  QList<int> Ids() const;

 private:
  QList<ProposalBoard> boards_;
};
