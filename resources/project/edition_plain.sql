-- Empty project of the plain edition: no "Software" fact, 30 mm labels, no
-- spreadsheet-layout setting and no scales list.
UPDATE Settings SET Value = '30' WHERE Name IN ('MainLabelSize', 'TotalLabelSize');
DELETE FROM Settings WHERE Name = 'HideGoodsFormatWindow';
DROP TABLE Scales;
