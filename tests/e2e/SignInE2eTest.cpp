// Sign-in from end to end: ludo-server and headless phones as separate processes.
