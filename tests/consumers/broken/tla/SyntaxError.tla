---- MODULE SyntaxError ----
EXTENDS Naturals
VARIABLE status
Init == status = "pending"
Next == status' = IF status = "pending" THEN "paid" ELSE
====
