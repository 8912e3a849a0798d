-- Demonstration project of the plain edition: 60 mm labels, main template 3
-- and total template 4, barcode prefixes and a maker's address on the 60 mm
-- templates.
UPDATE Settings SET Value = '3' WHERE Name = 'MainLabelButton';
UPDATE Settings SET Value = '22' WHERE Name = 'MainLabelPrefix';
UPDATE Settings SET Value = '60' WHERE Name = 'MainLabelSize';
UPDATE Settings SET Value = '4' WHERE Name = 'TotalLabelButton';
UPDATE Settings SET Value = '28' WHERE Name = 'TotalLabelPrefix';
UPDATE Settings SET Value = '60' WHERE Name = 'TotalLabelSize';

UPDATE MainTemplates SET BarcodePrefix = CASE Button WHEN 1 THEN 20 WHEN 2 THEN 21 WHEN 3 THEN 22 WHEN 4 THEN 23 ELSE 0 END
 WHERE FormatHeight = 60 AND ValueCode = 121;
UPDATE TotalTemplates SET BarcodePrefix = CASE Button WHEN 1 THEN 25 WHEN 2 THEN 26 WHEN 3 THEN 27 WHEN 4 THEN 28 ELSE 0 END
 WHERE FormatHeight = 60 AND ValueCode = 121;

-- The address keeps the number of lines of the placeholder it replaces.
UPDATE MainTemplates SET Value = CASE WHEN Value LIKE '%|%|%'
    THEN 'ООО «Люмора-Продукт»|г. Тверь, ул. Заводская, д. 7|тел. (4822) 55-01-23'
    ELSE 'ООО «Люмора-Продукт»|г. Тверь, ул. Заводская, д. 7' END
 WHERE FormatHeight = 60 AND IsAdvertizing = 1;
UPDATE TotalTemplates SET Value = CASE WHEN Value LIKE '%|%|%'
    THEN 'ООО «Люмора-Продукт»|г. Тверь, ул. Заводская, д. 7|тел. (4822) 55-01-23'
    ELSE 'ООО «Люмора-Продукт»|г. Тверь, ул. Заводская, д. 7' END
 WHERE FormatHeight = 60 AND IsAdvertizing = 1;

-- Main template "Э-60/3" and total template "ИЭ-60/4".
UPDATE Goods SET MainLabelFormatNumber = 16, TotalLabelFormatNumber = 32;
