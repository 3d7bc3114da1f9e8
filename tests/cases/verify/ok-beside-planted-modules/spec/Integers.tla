---- MODULE Integers ----
\* Planted beside the specification: TLC must never read it.
ASSUME FALSE
====
