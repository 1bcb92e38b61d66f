#pragma once

class QWidget;
class Database;

// "删除(&D)" / "删除合同" of the contract lists: refuses a finished contract,
// asks (naming the money already received, which goes with it), deletes
// through ContractStore::Delete and reports a failure. True when the contract
// is gone afterwards (also when someone else deleted it first).
bool AskAndDeleteContract(QWidget* parent, Database& db, int contractId);
