-- Empty project of the edition with the label editor and direct upload: the
-- only one with the scales list (empty) and the spreadsheet-layout setting.
UPDATE System SET Value = '3' WHERE Name = 'BaseVersion';
INSERT INTO System (Name, Value, Comment) VALUES ('Software', '2', NULL);
