"""The connection-key manager of the loopback SOAP service (intf "urn:quillory").

Its state is ckm.json in the record folder, read and written back at every
call: "entityNamespace" (the tns2 URI), "version" (by default "Quillory key
server,3.0"), "users" (e-mail to
{"password", "name", "isAdmin"}), "needKeyDigest", "byReference" (complex
results and array items as multi-reference elements after the response),
"userLimit" with "userLimitFault", "sites" (id to {"url", "key", "members":
{e-mail: role}}), "sessions" (id to e-mail) and "nextId". Every call but
getVersion, canLogin and login checks the session in in0; an expire.txt
beside it ends all sessions, and the next such call is refused with its
text.
"""
import json
import os
from xml.sax.saxutils import escape

SERVICE = "urn:quillory"
ENVELOPE = "http://schemas.xmlsoap.org/soap/envelope/"
ENCODING = "http://schemas.xmlsoap.org/soap/encoding/"
SESSIONLESS = {"getVersion", "canLogin", "login"}


def fault(text, code="SOAP-ENV:Server"):
    return 500, ('<SOAP-ENV:Fault><faultcode>%s</faultcode><faultstring>%s</faultstring>'
                 '</SOAP-ENV:Fault>' % (code, escape(text))), ""


class Writer:
    """The values of one response; multi-reference elements go after it."""

    def __init__(self, by_reference):
        self.by_reference = by_reference
        self.after = []

    def complex(self, tag, type_name, fields):
        inner = "".join('<%s xsi:type="%s">%s</%s>' % (name, kind, escape(str(value)), name)
                        for name, kind, value in fields if value is not None)
        if not self.by_reference:
            return '<%s xsi:type="tns2:%s">%s</%s>' % (tag, type_name, inner, tag)
        ident = "id%d" % len(self.after)
        self.after.append('<multiRef id="%s" xsi:type="tns2:%s">%s</multiRef>' % (ident, type_name, inner))
        return '<%s href="#%s"/>' % (tag, ident)

    def array(self, tag, type_name, items):
        inner = "".join(self.complex("item", type_name, fields) for fields in items)
        return ('<%s xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="tns2:%s[%d]">%s</%s>'
                % (tag, type_name, len(items), inner, tag))


def boolean(value):
    return "true" if value else "false"


def user_fields(email, user):
    return [("isUser", "xsd:boolean", "true"), ("name", "xsd:string", user.get("name", "")),
            ("email", "xsd:string", email)]


def parameters(operation_element):
    values = {}
    for child in operation_element:
        name = child.tag.rpartition("}")[2]
        values[name] = child if len(child) else (child.text or "")
    return values


def answer(operation, values, state, record):
    """(status, body element text, text after it) of one call."""
    writer = Writer(state.get("byReference", False))
    result = "%sReturn" % operation
    users = state.setdefault("users", {})
    sites = state.setdefault("sites", {})
    sessions = state.setdefault("sessions", {})
    if operation not in SESSIONLESS:
        expire = os.path.join(record, "expire.txt")
        if os.path.exists(expire):
            with open(expire, encoding="utf-8") as file:
                text = file.read()
            os.remove(expire)
            sessions.clear()
            return fault(text)
        if values.get("in0") not in sessions:
            return fault("SessionManager. No Session Found")
        me = sessions[values["in0"]]
    if operation == "getVersion":
        return 200, '<%s xsi:type="xsd:string">%s</%s>' % (result, escape(state.get("version", "Quillory key server,3.0")), result), ""
    if operation == "canLogin":
        user = users.get(values.get("in0"))
        ok = user is not None and user.get("password") == values.get("in1")
        return 200, '<%s xsi:type="xsd:boolean">%s</%s>' % (result, boolean(ok), result), ""
    if operation == "login":
        user = users.get(values.get("in0"))
        if user is None or user.get("password") != values.get("in1"):
            return fault("Invalid user name or password")
        session = "S%d" % state.get("nextId", 1)
        state["nextId"] = state.get("nextId", 1) + 1
        sessions[session] = values["in0"]
        body = writer.complex(result, "LoginSession", [
            ("sessionId", "xsd:string", session), ("email", "xsd:string", values["in0"]),
            ("name", "xsd:string", user.get("name", "")),
            ("isAdmin", "xsd:boolean", boolean(user.get("isAdmin"))),
            ("needKeyDigest", "xsd:boolean", boolean(state.get("needKeyDigest")))])
        return 200, body, "".join(writer.after)
    site = sites.get(values.get("in1"))
    if operation == "getSessionRole":
        role = site["members"].get(me, "") if site else ""
        return 200, '<%s xsi:type="xsd:string">%s</%s>' % (result, escape(role), result), ""
    if operation == "getAllUsers":
        text = values.get("in1", "").lower()
        found = [user_fields(e, u) for e, u in sorted(users.items())
                 if text in e.lower() or text in u.get("name", "").lower()]
        listing = Writer(False).array("userList", "User", found)
        inner = '%s<incompleteSearch xsi:type="xsd:boolean">false</incompleteSearch>' % listing
        if writer.by_reference:
            writer.after.append('<multiRef id="search" xsi:type="tns2:UserSearchResult">%s</multiRef>' % inner)
            return 200, '<%s href="#search"/>' % result, "".join(writer.after)
        return 200, '<%s xsi:type="tns2:UserSearchResult">%s</%s>' % (result, inner, result), ""
    if operation == "getUsersInGroup":
        group = values.get("in1")
        emails = sorted({e for s in sites.values() for e, r in s["members"].items() if r == group})
        found = [user_fields(e, users.get(e, {})) for e in emails]
        return 200, writer.array(result, "User", found), "".join(writer.after)
    if operation == "createSite":
        ident = "site-%d" % state.get("nextId", 1)
        state["nextId"] = state.get("nextId", 1) + 1
        sites[ident] = {"url": "", "key": values.get("in1", ""), "members": {}}
        return 200, '<%s xsi:type="xsd:string">%s</%s>' % (result, ident, result), ""
    if operation == "getAllConnectionKeys":
        found = [[("url", "xsd:string", s["url"]), ("siteId", "xsd:string", i),
                  ("connectionKeyXml", "xsd:string", s["key"])] for i, s in sorted(sites.items())]
        return 200, writer.array(result, "Site", found), "".join(writer.after)
    if site is None:
        return fault("No such site")
    if operation == "getSiteUsers":
        found = [[("isUser", "xsd:boolean", "true"), ("email", "xsd:string", e), ("role", "xsd:string", r),
                  ("name", "xsd:string", users.get(e, {}).get("name", ""))]
                 for e, r in sorted(site["members"].items())]
        return 200, writer.array(result, "SiteUser", found), "".join(writer.after)
    limit = state.get("userLimit", 1000)
    limit_fault = state.get("userLimitFault", "Error in DB addSiteUser(). Exceeded site user limit")
    if operation == "addSiteUser":
        members = dict(site["members"], **{values.get("in2"): values.get("in4", "")})
        if len(members) > limit:
            return fault(limit_fault)
        site["members"] = members
        return 200, "", ""
    if operation == "batchUpdateUsers":
        members = dict(site["members"])
        changes = values.get("in2")
        for item in (changes if changes is not None and not isinstance(changes, str) else []):
            fields = {c.tag.rpartition("}")[2]: c.text or "" for c in item}
            action = int(fields.get("action", "0"))
            if action == 2:
                members.pop(fields.get("email"), None)
            else:
                members[fields.get("email")] = fields.get("role", "")
        if len(members) > limit:
            return fault(limit_fault)
        site["members"] = members
        return 200, "", ""
    if operation == "removeSite":
        del sites[values["in1"]]
        return 200, "", ""
    if operation == "getSiteKey":
        return 200, '<%s xsi:type="xsd:string">%s</%s>' % (result, escape(site["key"]), result), ""
    if operation == "updateSiteKey":
        site["key"] = values.get("in2", "")
        return 200, "", ""
    return fault("Unknown operation " + operation, "SOAP-ENV:Client")


def reply(operation_element, record):
    """(status, reply document) of a call to the service."""
    path = os.path.join(record, "ckm.json")
    with open(path, encoding="utf-8") as file:
        state = json.load(file)
    operation = operation_element.tag.rpartition("}")[2]
    status, inner, after = answer(operation, parameters(operation_element), state, record)
    with open(path + ".part", "w", encoding="utf-8") as file:
        json.dump(state, file)
    os.replace(path + ".part", path)
    if status == 200:
        inner = '<ns1:%sResponse xmlns:ns1="%s">%s</ns1:%sResponse>' % (operation, SERVICE, inner, operation)
    return status, ('<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="%s" '
                    'xmlns:SOAP-ENC="%s" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
                    'xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:tns2="%s"><SOAP-ENV:Body>%s%s'
                    '</SOAP-ENV:Body></SOAP-ENV:Envelope>'
                    % (ENVELOPE, ENCODING, escape(state.get("entityNamespace", ""), {'"': "&quot;"}), inner, after))
