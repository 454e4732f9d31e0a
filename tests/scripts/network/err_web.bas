' Scripts make no HTTP server: "web" is reserved.
x = web()
