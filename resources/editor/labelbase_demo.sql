INSERT INTO Info (Name, Value) VALUES ('Project', 'demo');
