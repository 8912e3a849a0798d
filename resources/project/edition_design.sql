-- Empty project of the edition with the label editor.
INSERT INTO System (Name, Value, Comment) VALUES ('Software', '1', NULL);
DELETE FROM Settings WHERE Name = 'HideGoodsFormatWindow';
DROP TABLE Scales;
