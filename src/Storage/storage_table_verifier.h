// storage_table_verifier: brings one data table of an open database in line
// with its column list.
//
// A missing table is created (with its index).  A table whose stored version
// is older than the profile gets the columns it lacks appended.  A table
// whose columns then still do not match is replaced by a new, empty one; the
// old table is kept beside it under a copy name so that no row is lost.
// Columns the file has and the schema lacks are left in place.
//
// One verifier per table per open, on the storage worker thread, destroyed
// after use.  It borrows the connection and the profile.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "storage_schema.h"

class storage_table_verifier {
 public:
  // `stored_version` is the table's version in the Module table, -1 when it
  // has no row there.
  storage_table_verifier(sqlite3* connection, const char* table_name, const TableColumnInfo* columns,
                         const TableVersionProfileItem& profile, int stored_version);
  virtual ~storage_table_verifier() = default;

  // 1 when the table now matches, 0 when it could not be made to.  Sets
  // `needs_version_save` when the table's Module row must be (re)written.
  int Verify(bool& needs_version_save);

  // Never called: surplus columns are kept.  Both answer 1.
  int DeleteAllOldColumn() { return 1; }
  int DeleteOneColumn() { return 1; }

 private:
  // Creates the table when it is missing; `created` tells whether it did.
  bool PreVerify(bool& created);
  // Appends missing columns; false when one could not be added.
  bool Validate();
  bool DoVerify(bool force_recreate, bool& needs_version_save);
  bool VerifyColumn();
  bool AddAllNewColumn();
  bool AddOneColumn(const TableColumnInfo& column);
  // Column name -> declared type ("" when none), as the file has them.
  bool GetTableInfo(std::map<std::string, std::string>& columns);
  std::string MakeCreateSqlStatement(std::vector<std::string>& index_columns) const;
  bool CreateTable();
  // Moves a table that fails the column check out of the way (or drops it
  // when it holds no rows).
  void RetireMismatchedTable();

  std::string table_name;
  sqlite3* connection;
  const TableColumnInfo* columns;
  int stored_version;
  const TableVersionProfileItem& profile;
};
