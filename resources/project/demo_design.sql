-- Demonstration project of the editions with the label editor: main template 2
-- and total template 3 of the editor's templates, 60 mm labels, no prefixes.
UPDATE Settings SET Value = '2' WHERE Name = 'MainLabelButton';
UPDATE Settings SET Value = '0' WHERE Name = 'MainLabelPrefix';
UPDATE Settings SET Value = '60' WHERE Name = 'MainLabelSize';
UPDATE Settings SET Value = '3' WHERE Name = 'TotalLabelButton';
UPDATE Settings SET Value = '0' WHERE Name = 'TotalLabelPrefix';
UPDATE Settings SET Value = '60' WHERE Name = 'TotalLabelSize';

-- "Основная этикетка 2" and "Итоговая этикетка 3".
UPDATE Goods SET MainLabelFormatNumber = 5, TotalLabelFormatNumber = 11;
