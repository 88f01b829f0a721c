'use strict';
// The SQL the Veltro task database runs for the benchmarked operations,
// written out so that better-sqlite3 runs exactly the same statements.
const noUserName = "UserName ISNULL OR UserName='' OR UserName=char(0)";
const category = ' AND (CategoryId = -1 OR CategoryId IN (SELECT CategoryId FROM Category WHERE ' + noUserName + '))';

// better-sqlite3 binds anonymous parameters only; every numbered parameter
// of these statements appears once and in ascending order, so "?" keeps the
// same meaning.
function anonymous(sql) {
  return sql.replace(/\?\d+/g, '?');
}

module.exports = {
  insertTaskBase: anonymous('INSERT INTO TaskBase(TaskId, Type, Status, StatusChangeTime, SavePath,TotalReceiveSize, ' +
    'TotalSendSize, TotalReceiveValidSize, TotalUploadSize,CreationTime, FileCreated, CompletionTime, ' +
    'DownloadingPeriod,RemovingToRecycleTime, FailureErrorCode, Url, ReferenceUrl, ResourceSize,Name, Cid, Gcid, ' +
    'Description, CategoryId, ResourceQueryCid, CreationRequestType,StartMode, NamingType, StatisticsReferenceUrl, ' +
    'UserRead, FileSafetyFlag,Playable, BlockInfo, OpenOnComplete, SpecialType, Proxy, OriginReceiveSize, ' +
    'P2pReceiveSize, P2sReceiveSize, OfflineReceiveSize, VipReceiveSize,VipResourceEnableNecessary,' +
    'ConsumedVipSize,Forbidden,OptionalChannelDataSize,OwnerProductId,UserData,UrlCodePage,ReferenceUrlCodePage,' +
    'StatisticsReferenceUrlCodePage,GroupTaskId,DownloadSubTask,TagValue,InnerNatReceiveSize,AdditionFlag,' +
    'ProductInfo,Origin,FreeDcdnReceiveSize,PlayPosition,Duration) VALUES(?1,?2,?3,0,?4,0,0,0,0,?5,0,0,0,0,0,?6,?7,' +
    "?8,?9,?10,?11,?12,?13,0,0,0,?14,'',0,0,0,0,?15,-1,0,0,0,0,0,0,0,0,0,0,?16,?17,-1,-1,-1,?18,?19,0,0,0,?20,?21," +
    '0,0,0)'),
  selectTaskBase: 'SELECT TaskId,Type,Status,SavePath,TotalReceiveSize,TotalReceiveValidSize,CreationTime,' +
    'FileCreated,CompletionTime,DownloadingPeriod,    FailureErrorCode,Url,ReferenceUrl,ResourceSize,Name,Cid,Gcid,' +
    'RemovingToRecycleTime,Description,CategoryId,UserRead,OpenOnComplete,    OriginReceiveSize,P2pReceiveSize,' +
    'P2sReceiveSize,OfflineReceiveSize,Forbidden,GroupTaskId,DownloadSubTask,Origin,FreeDcdnReceiveSize,UserData,' +
    'PlayPosition,Duration FROM TaskBase',
  searchTaskName: anonymous('SELECT TaskId From TaskBase WHERE RemovingToRecycleTime<>-1 AND (CategoryId = -1 OR CategoryId ' +
    'IN (SELECT CategoryId FROM Category WHERE ' + noUserName + ')) AND (?1 OR CategoryId = ?2) AND (Name LIKE ?3) ' +
    'AND (GroupTaskId ISNULL OR GroupTaskId<=0)'),
  // filterTask(1, '', 'mp4') in the default view (2), every category.
  filterTasks: 'SELECT TaskId, GroupTaskId from TaskBase where RemovingToRecycleTime<>-1 AND (Type = 1 OR Type = 3)' +
    category + ' AND (Status = 8 OR Status = 10) AND (((GroupTaskId ISNULL OR GroupTaskId<=0) AND ' +
    'RemovingToRecycleTime = 0) OR (DownloadSubTask AND GroupTaskId in (select taskid from TaskBase Where ' +
    "(Status = 8 OR Status = 10) AND (RemovingToRecycleTime = 0)))) AND (NAME Like '%.mp4')",
  filterBtTasks: 'SELECT TaskId from TaskBase WHERE Type = 2 AND RemovingToRecycleTime<>-1 AND ' +
    'RemovingToRecycleTime = 0 AND (Status = 8 OR Status = 10)' + category +
    " AND TaskId in (SELECT BtTaskId from BtFile WHERE Download = 1 AND (FileName Like '%.mp4'))",
};
