-- The rows of the schedule store as shipped (make_store makes its tables as
-- the bells lay them out): both timetables of one plausible school day, one
-- row each, every time the text the bell checks compare ("hh:mm").
-- db_5_minot: assembly, seven 45-minute periods with five minutes between
-- them, and the noon prayer after the fifth.
INSERT INTO "db_5_minot" VALUES (
  '07:00', '07:15', '08:00', '08:05', '08:50', '08:55', '09:40', '09:45',
  '10:30', '10:35', '11:20', '11:45', '12:05', '12:50', '12:55', '13:40');

-- db_no_5: assembly, seven 45-minute periods back to back and a break of
-- half an hour after the third.
INSERT INTO "db_no_5" VALUES (
  '07:00', '07:15', '08:00', '08:45', '09:30', '10:00', '10:45', '11:30', '12:15', '13:00');
