PRINT like("ok", "o*");
PRINT like("ÿ", "*");
