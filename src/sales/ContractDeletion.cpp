/*
 * Puts the checks and the question in front of ContractStore::Delete. The header and the money
 * received are read first, both feed the refusal and the wording of the question, and only a
 * confirmed question reaches the store, whose outcome becomes a message or the result.
 */
#include "sales/ContractDeletion.h"

#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "sales/CollectionStore.h"
#include "sales/ContractStore.h"

bool AskAndDeleteContract(QWidget* parent, Database& db, int contractId) {
  ContractHeader h;
  const ReadResult read = ContractStore(db).Read(contractId, &h);
  if (read == ReadResult::NotFound) return true;
  double received = 0;
  if (read == ReadResult::ReadError || !CollectionStore(db).ReceivedOn(contractId, &received)) {
    ShowError(parent, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  if (h.finished == 1) {
    ShowWarning(parent, QStringLiteral("已经完成的合同不能删除！"));
    return false;
  }
  QString question =
      QStringLiteral("您确认删除选定合同资料吗？\n该合同对应的回款记录也将一并删除！");
  // Receipts are money in hand: the user sees how much goes with the contract.
  if (ToCents(received) != 0)
    question += QStringLiteral("\n该合同已回款 %1 元。").arg(received, 0, 'f', 2);
  if (!Prompt().Confirm(parent, question)) return false;
  QString error;
  switch (ContractStore(db).Delete(contractId, &error)) {
    case ContractStore::DeleteOutcome::Deleted:
    case ContractStore::DeleteOutcome::Gone:
      return true;
    // The header was unfinished when read above, but it can change while the question is on
    // screen, so the store's own refusal gets the same warning.
    case ContractStore::DeleteOutcome::Finished:
      ShowWarning(parent, QStringLiteral("已经完成的合同不能删除！"));
      return false;
    case ContractStore::DeleteOutcome::NotSalesContract:
      error = QStringLiteral("该单据不是广告发布合同。");
      break;
    case ContractStore::DeleteOutcome::Failed:
      break;
  }
  ShowError(parent, QStringLiteral("操作数据发生错误1！\n") + error);
  return false;
}
