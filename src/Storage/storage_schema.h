// The task database's layout: seven data tables, described as constant
// column lists, and the profile list that names them in verification order.
//
// The schema is data, not code: the verifiers build every CREATE, ALTER and
// SELECT they run from these lists.  Everything here is immutable and may be
// read from any thread.
#pragma once

// One column of a data table.  A table's list ends with an entry whose
// `column_name` is null.
struct TableColumnInfo {
  const char* column_name;  // exactly as created
  const char* column_type;  // declared type, compared byte for byte
  int is_primary_key;       // 1: created with " PRIMARY KEY"
  int is_indexed;           // 1: part of the table's one index
};

// One data table and the version of its column list.  The profile list ends
// with an entry whose `table_name` is null.
struct TableVersionProfileItem {
  const char* table_name;
  int schema_version;
  const TableColumnInfo* columns;
};

extern const TableColumnInfo kTaskBaseColumnInfo[];
extern const TableColumnInfo kCategoryColumnInfo[];
extern const TableColumnInfo kP2spTaskColumnInfo[];
extern const TableColumnInfo kBtTaskColumnInfo[];
extern const TableColumnInfo kEmuleTaskColumnInfo[];
extern const TableColumnInfo kBtFileColumnInfo[];
extern const TableColumnInfo kGroupTaskColumnInfo[];

// TaskBase, Category, P2spTask, BtTask, EmuleTask, BtFile, GroupTask.
extern const TableVersionProfileItem kTableVersionProfileItems[];

// The version table: one row (Name, Version, CompatibleVersion) per table.
extern const char kModuleTableName[];
extern const char kModuleTableCreateSql[];
