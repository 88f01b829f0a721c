/*
 * Runs two write commands against the StorageManager. The TaskBase single-field setter turns its
 * stored value kind into a choice of SetTaskBaseInfo overload. The category password change passes
 * its own outcome record to the manager to fill, then hands that record to the stored callback
 * from OnCallback.
 */
#include "storage_write_commands.h"

void CommandStorageSetTaskBaseInfo::Run(StorageManager& manager) {
  // Every numeric kind comes from the one long long m_nValue. Int32 narrows it with static_cast,
  // and Double converts it, so 7 is written as 7.0.
  switch (m_nValueKind) {
    case kValueKindInt32:
      manager.SetTaskBaseInfo(m_nTaskId, m_nStatementId, static_cast<int>(m_nValue));
      break;
    case kValueKindInt64:
      manager.SetTaskBaseInfo(m_nTaskId, m_nStatementId, m_nValue);
      break;
    case kValueKindDouble:
      manager.SetTaskBaseInfo(m_nTaskId, m_nStatementId, static_cast<double>(m_nValue));
      break;
    case kValueKindText:
      manager.SetTaskBaseInfo(m_nTaskId, m_nStatementId, m_strText.c_str());
      break;
    // This differs from kValueKindText only in passing the std::string rather than c_str(), which
    // selects a different SetTaskBaseInfo overload.
    case kValueKindHexText:
      manager.SetTaskBaseInfo(m_nTaskId, m_nStatementId, m_strText);
      break;
    default:
      break;
  }
}

void CommandStorageSetCategoryPassword::Run(StorageManager& manager) {
  manager.SetCategoryPassword(m_nCategoryId, m_strPassword.c_str(), m_strPasswordV2, &m_outcome);
}

void CommandStorageSetCategoryPassword::OnCallback(int kind) {
  // Any kind other than kCommandExecuted means Run may not have filled m_outcome, so failure is
  // forced before reporting. With a null callback the outcome is simply dropped.
  if (kind != kCommandExecuted) {
    m_outcome.success = 0;
    m_outcome.result = -1;
  }
  if (m_callback != nullptr) m_callback(kind, m_outcome, m_userData);
}
