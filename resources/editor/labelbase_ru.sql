INSERT INTO Info (Name, Value) VALUES ('Language', 'ru');
